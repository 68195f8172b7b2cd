// A morning at one road junction: the Axis wants the crossroads town of Kestelbach, the
// American regiment holding it wants to keep the roads open until its tanks arrive.
{
    .NAME		 "The Crossroads"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "17 December 1944. Five roads meet at Kestelbach, and whoever holds the town holds the front between the rivers. An American regiment has dug in around the junction; Axis armour is forming up to the east. Hold Kestelbach until dark: a tank battalion is on its way from the west."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/17 - 07:00"
    .END_GAME_DATE		 "1944/12/17 - 19:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 30.000000
    .OBJETIVE_POINTS_OFFENSIVE		 100.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -100.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 1
    .MAXGARRISONS_AXIS		 1
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 160000.0 195000.0 )
        .SIZE		 ( 60000.0 35000.0 )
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
        "Kestelbach"		 60 30 20 Allies
        "Longeraille"		 10 10 5 Allies
        "Palluvert"		 20 10 10 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Kestelbach"
            .PRODUCTION		 8000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Palluvert"
            .PRODUCTION		 6000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 18
            .NUM_BOMBERS		 9
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 72
            .SUPPLIES_CAPACITY		 0
        }
        .Axis
        {
            .NUM_FIGHTERS		 12
            .NUM_BOMBERS		 6
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 48
            .SUPPLIES_CAPACITY		 0
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 160000.0 195000.0 )
            ( 199000.0 195000.0 )
            ( 199000.0 230000.0 )
            ( 160000.0 230000.0 )
        )
        .Axis
        (
            ( 204000.0 195000.0 )
            ( 220000.0 195000.0 )
            ( 220000.0 230000.0 )
            ( 204000.0 230000.0 )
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
            ( 199000.0 195000.0 )
            ( 201500.0 207000.0 )
            ( 199000.0 230000.0 )
        )
        (
            ( 204000.0 195000.0 )
            ( 202000.0 215000.0 )
            ( 204000.0 230000.0 )
        )
    )
    
    .STATS
    (
        "620th Infantry Regiment"
        "Panzer Regiment Brunnhalde"
    )
    
    .CITY_COUNTRIES
    (
        "Kestelbach" USA
        "Longeraille" USA
        "Palluvert" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "620th Infantry Regiment"
            .SHORT		 "620 IR"
            .OFFICER		 "Colonel Harold Caldmore"
            .UNIT		 "Regiment_USA"
            .POS		 ( 188769.5 207519.5 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Infantry Battalion, 620th Infantry Regiment"
                    .SHORT		 "1/620IR"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 189941.4 205761.7 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Infantry Battalion, 620th Infantry Regiment"
                    .SHORT		 "2/620IR"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 189941.4 207519.5 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Tank Destroyer Battalion, 620th Infantry Regiment"
                    .SHORT		 "3/620IR"
                    .UNIT		 "Batallion_Support_USA"
                    .POS		 ( 189941.4 209277.3 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "4th Field Artillery Battalion, 620th Infantry Regiment"
                    .SHORT		 "4/620IR"
                    .UNIT		 "Batallion_Artillery_USA"
                    .POS		 ( 187402.3 207714.8 )
                    .ANGLE		 0.000000
                }
            )
        }
        {
            .NAME		 "Panzer Regiment Brunnhalde"
            .SHORT		 "PzR Brun"
            .OFFICER		 "Oberst Eberhard Grausbeck"
            .UNIT		 "Regiment_GER"
            .POS		 ( 206000.0 226000.0 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "I Panzer Battalion Brunnhalde"
                    .SHORT		 "I/PzRBrun"
                    .UNIT		 "Batallion_Tank_GER"
                    .POS		 ( 206100.0 226140.0 )
                    .ANGLE		 180.000000
                    .COMMANDS
                    (
                        MOVE
                        ( 194000.0 207500.0 )
                    )
                }
                {
                    .NAME		 "II Panzergrenadier Battalion Brunnhalde"
                    .SHORT		 "II/PzRBrun"
                    .UNIT		 "Batallion_MotoInfantry_GER"
                    .POS		 ( 205560.0 225700.0 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "III Grenadier Battalion Brunnhalde"
                    .SHORT		 "III/PzRBrun"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 205030.0 225500.0 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "IV Artillery Battalion Brunnhalde"
                    .SHORT		 "IV/PzRBrun"
                    .UNIT		 "Batallion_Artillery_GER"
                    .POS		 ( 205560.0 226500.0 )
                    .ANGLE		 180.000000
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1944/12/17 - 12:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "621st Infantry Regiment"
            .SHORT		 "621 IR"
            .OFFICER		 "Colonel Lloyd Eckhart"
            .UNIT		 "Regiment_USA"
            .POS		 ( 166894.5 210058.6 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "1st Tank Battalion, 621st Infantry Regiment"
                    .SHORT		 "1/621IR"
                    .UNIT		 "Batallion_Tank_USA"
                    .POS		 ( 168066.4 209082.0 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Engineer Battalion, 621st Infantry Regiment"
                    .SHORT		 "2/621IR"
                    .UNIT		 "Batallion_Engineer_USA"
                    .POS		 ( 168066.4 210839.8 )
                    .ANGLE		 0.000000
                }
            )
        }
    )
}
