// The fifteenth battle, brought by the 1.1 patch: one regiment a side at the last bridge over the
// Morvelle in the north, where the old ferry of Gisavelle crossed before the bridge was built.
// The Axis holds Gisavelle on the east bank and wants the crossing and Remiancourt beyond it;
// the American regiment on the west bank must hold the bridge until dark.
{
    .NAME		 "The Ferry"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "21 December 1944. Axis grenadiers have taken Gisavelle on the east bank of the Morvelle, and the bridge below the town, where the old ferry used to cross, is the last one standing in the north. An American regiment holds the west bank around Remiancourt. Keep the Axis on its own bank until nightfall, or take the crossing and the town beyond it."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/21 - 07:00"
    .END_GAME_DATE		 "1944/12/21 - 19:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 30.000000
    .OBJETIVE_POINTS_OFFENSIVE		 90.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -90.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 1
    .MAXGARRISONS_AXIS		 1
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 95000.0 280000.0 )
        .SIZE		 ( 45000.0 30000.0 )
    }
    
    .GOALS
    (
        ANNIHILATION
        SURRENDER
        POINTS
    )
    
    .CITY_VALUE_POINTS
    (
        // NAME     -     GAME - TACTIC - SUPPLY     -     FACTION
        "Remiancourt"		 60 30 20 Allies
        "Gisavelle"		 30 20 10 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Remiancourt"
            .PRODUCTION		 6000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Gisavelle"
            .PRODUCTION		 6000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 1
            .NUM_BOMBERS		 1
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 20
            .SUPPLIES_CAPACITY		 0
        }
        .Axis
        {
            .NUM_FIGHTERS		 1
            .NUM_BOMBERS		 1
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 20
            .SUPPLIES_CAPACITY		 0
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 95000.0 280000.0 )
            ( 115000.0 280000.0 )
            ( 115000.0 310000.0 )
            ( 95000.0 310000.0 )
        )
        .Axis
        (
            ( 125000.0 280000.0 )
            ( 140000.0 280000.0 )
            ( 140000.0 310000.0 )
            ( 125000.0 310000.0 )
        )
        .Neutral
        (
            (   0.0   0.0 )
            (   1.0   0.0 )
            (   1.0   1.0 )
            (   0.0   1.0 )
        )
    }
    
    .DEPLOY_FRONTIER
    (
        (
            ( 115000.0 280000.0 )
            ( 118000.0 296000.0 )
            ( 115000.0 310000.0 )
        )
        (
            ( 125000.0 280000.0 )
            ( 124000.0 296000.0 )
            ( 125000.0 310000.0 )
        )
    )
    
    .STATS
    (
        "318th Infantry Regiment"
        "Grenadier Regiment Eschwald"
    )
    
    .CITY_COUNTRIES
    (
        "Remiancourt" USA
        "Gisavelle" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "318th Infantry Regiment"
            .SHORT		 "318 IR"
            .OFFICER		 "Colonel Walter Ashbury"
            .UNIT		 "Regiment_USA"
            .POS		 ( 106000.0 291000.0 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Infantry Battalion, 318th Infantry Regiment"
                    .SHORT		 "1/318IR"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 110500.0 295000.0 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Infantry Battalion, 318th Infantry Regiment"
                    .SHORT		 "2/318IR"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 104000.0 289500.0 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Field Artillery Battalion, 318th Infantry Regiment"
                    .SHORT		 "3/318IR"
                    .UNIT		 "Batallion_Artillery_USA"
                    .POS		 ( 101000.0 291000.0 )
                    .ANGLE		 0.000000
                }
            )
        }
        {
            .NAME		 "Grenadier Regiment Eschwald"
            .SHORT		 "GR Esch"
            .OFFICER		 "Oberst Konrad Wendelmark"
            .UNIT		 "Regiment_GER"
            .POS		 ( 130500.0 296500.0 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "I Grenadier Battalion Eschwald"
                    .SHORT		 "I/GREsch"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 127500.0 295500.0 )
                    .ANGLE		 180.000000
                    .COMMANDS
                    (
                        MOVE
                        ( 121049.0 295932.0 )
                    )
                }
                {
                    .NAME		 "II Grenadier Battalion Eschwald"
                    .SHORT		 "II/GREsch"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 129500.0 293500.0 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "III Pioneer Battalion Eschwald"
                    .SHORT		 "III/GREsch"
                    .UNIT		 "Batallion_Engineer_GER"
                    .POS		 ( 131000.0 295500.0 )
                    .ANGLE		 180.000000
                }
            )
        }
    )
}
