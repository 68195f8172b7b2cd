// Deep snow at the turn of the year: Axis paratroopers drop behind the American line while
// grenadiers and armour attack from Kestelbach.
{
    .NAME		 "Winter Storm"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "2 January 1945. A snowstorm has closed the roads and grounded the fighters. Under its cover the Axis has flown paratroopers toward the woods behind the American line, while grenadiers and tanks attack out of Kestelbach. Keep Kaltenmarch and Estrelmont until the storm passes."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1945/01/02 - 12:00"
    .END_GAME_DATE		 "1945/01/04 - 12:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 40.000000
    .OBJETIVE_POINTS_OFFENSIVE		 150.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -150.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 2
    .MAXGARRISONS_AXIS		 2
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 120000.0 200000.0 )
        .SIZE		 ( 95000.0 85000.0 )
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
        "Kaltenmarch"		 80 40 30 Allies
        "Estrelmont"		 40 20 20 Allies
        "Talvenne"		 10 10 5 Allies
        "Bergmoor"		 10 10 5 Allies
        "Longeraille"		 10 10 5 Allies
        "Kestelbach"		 40 20 20 Axis
        "Palluvert"		 10 10 5 Axis
        "Lerchenhalde"		 10 10 5 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Kaltenmarch"
            .PRODUCTION		 10000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Kestelbach"
            .PRODUCTION		 8000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 9
            .NUM_BOMBERS		 9
            .NUM_TRANSPORTERS		 27
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 72
            .SUPPLIES_CAPACITY		 27000
        }
        .Axis
        {
            .NUM_FIGHTERS		 6
            .NUM_BOMBERS		 0
            .NUM_TRANSPORTERS		 18
            .NUM_PARATROOPERS		 3
            .BOMBS_CAPACITY		 0
            .SUPPLIES_CAPACITY		 18000
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 120000.0 200000.0 )
            ( 170000.0 200000.0 )
            ( 170000.0 285000.0 )
            ( 120000.0 285000.0 )
        )
        .Axis
        (
            ( 185000.0 200000.0 )
            ( 215000.0 200000.0 )
            ( 215000.0 285000.0 )
            ( 185000.0 285000.0 )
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
            ( 170000.0 200000.0 )
            ( 178000.0 240000.0 )
            ( 172000.0 285000.0 )
        )
        (
            ( 185000.0 200000.0 )
            ( 181000.0 250000.0 )
            ( 185000.0 285000.0 )
        )
    )
    
    .STATS
    (
        "700th Infantry Regiment"
        "Grenadier Regiment Hohenbruck"
    )
    
    .CITY_COUNTRIES
    (
        "Kaltenmarch" USA
        "Estrelmont" USA
        "Talvenne" USA
        "Bergmoor" USA
        "Longeraille" USA
        "Kestelbach" GER
        "Palluvert" GER
        "Lerchenhalde" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "150th Infantry Division"
            .SHORT		 "150 ID"
            .OFFICER		 "Major General Arlen Harlowe"
            .UNIT		 "Division_USA"
            .POS		 ( 154980.5 227050.8 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "700th Infantry Regiment"
                    .SHORT		 "700 IR"
                    .OFFICER		 "Colonel Arlen Pettigrew"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 158886.7 239941.4 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 700th Infantry Regiment"
                            .SHORT		 "1/700IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 160058.6 238378.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 700th Infantry Regiment"
                            .SHORT		 "2/700IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 160058.6 239941.4 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 700th Infantry Regiment"
                            .SHORT		 "3/700IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 160058.6 241699.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 700th Infantry Regiment"
                            .SHORT		 "4/700IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 157324.2 239941.4 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "701st Infantry Regiment"
                    .SHORT		 "701 IR"
                    .OFFICER		 "Colonel Wendell Oakley"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 156738.3 213964.8 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 701st Infantry Regiment"
                            .SHORT		 "1/701IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 157910.2 212207.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Engineer Battalion, 701st Infantry Regiment"
                            .SHORT		 "2/701IR"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 157910.2 213964.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Battalion, 701st Infantry Regiment"
                            .SHORT		 "3/701IR"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 157910.2 215722.7 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Grenadier Division Ysembrecht"
            .SHORT		 "GD Ysem"
            .OFFICER		 "Generalmajor Volkmar Tannbach"
            .UNIT		 "Division_GER"
            .POS		 ( 203027.3 230957.0 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Hohenbruck"
                    .SHORT		 "GR Hohe"
                    .OFFICER		 "Oberst Siegbert Ruehlmann"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 198144.5 246191.4 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Hohenbruck"
                            .SHORT		 "I/GRHohe"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 195996.1 246777.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Hohenbruck"
                            .SHORT		 "II/GRHohe"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 195996.1 245019.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Fallschirmjaeger Battalion Hohenbruck"
                            .SHORT		 "III/GRHohe"
                            .UNIT		 "Batallion_Paratrooper_GER"
                            .POS		 ( 195996.1 243261.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Hohenbruck"
                            .SHORT		 "IV/GRHohe"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 199902.3 248339.8 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Graufelden"
                    .SHORT		 "PzR Grau"
                    .OFFICER		 "Oberst Egon Steinwall"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 199121.1 217089.8 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Graufelden"
                            .SHORT		 "I/PzRGrau"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 197949.2 219628.9 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 176000.0 236000.0 )
                            )
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Graufelden"
                            .SHORT		 "II/PzRGrau"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 197949.2 217871.1 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Graufelden"
                            .SHORT		 "III/PzRGrau"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 197949.2 216113.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Pioneer Battalion Graufelden"
                            .SHORT		 "IV/PzRGrau"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 197949.2 214355.5 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1945/01/03 - 06:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Grenadier Regiment Rothmarsch"
            .SHORT		 "GR Roth"
            .OFFICER		 "Oberst Egon Ortmann"
            .UNIT		 "Regiment_GER"
            .POS		 ( 206152.3 264941.4 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 OFFENSE
            .CHILDS
            (
                {
                    .NAME		 "I Fallschirmjaeger Battalion Rothmarsch"
                    .SHORT		 "I/GRRoth"
                    .UNIT		 "Batallion_Paratrooper_GER"
                    .POS		 ( 204980.5 266699.2 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "II Fallschirmjaeger Battalion Rothmarsch"
                    .SHORT		 "II/GRRoth"
                    .UNIT		 "Batallion_Paratrooper_GER"
                    .POS		 ( 204980.5 264941.4 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "III Grenadier Battalion Rothmarsch"
                    .SHORT		 "III/GRRoth"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 204980.5 263378.9 )
                    .ANGLE		 180.000000
                }
            )
        }
        {
            .REINFORCEMENT_TIME		 "1945/01/03 - 08:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Combat Command A"
            .SHORT		 "CCA"
            .OFFICER		 "Colonel Eugene Quillen"
            .UNIT		 "Regiment_USA"
            .POS		 ( 126855.5 239941.4 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "1st Tank Battalion, Combat Command A"
                    .SHORT		 "1/CCA"
                    .UNIT		 "Batallion_Tank_USA"
                    .POS		 ( 128027.3 238378.9 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Tank Battalion, Combat Command A"
                    .SHORT		 "2/CCA"
                    .UNIT		 "Batallion_Tank_USA"
                    .POS		 ( 128027.3 239941.4 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Armored Infantry Battalion, Combat Command A"
                    .SHORT		 "3/CCA"
                    .UNIT		 "Batallion_MotoInfantry_USA"
                    .POS		 ( 128027.3 241699.2 )
                    .ANGLE		 0.000000
                }
            )
        }
    )
}
